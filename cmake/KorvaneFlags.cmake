# Compile flags shared by every target.
# Single-precision results must be identical on every machine and build: an
# online race sends only the seed, so no FMA contraction, no fast-math and no
# host-specific instruction sets.
add_compile_options(-ffp-contract=off -fno-fast-math -Wall -Wextra)

if(KORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(KORVANE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
