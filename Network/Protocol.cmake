# Wire protocol and UDP transports.
#   KorvaneProto    classes generated from Packets.proto (build tree only)
#   KorvaneNetwork  framing, network records, ENet client and server
find_package(Protobuf REQUIRED)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)

set(KORVANE_NET_DIR ${CMAKE_CURRENT_LIST_DIR})

protobuf_generate_cpp(KORVANE_PROTO_SRCS KORVANE_PROTO_HDRS ${KORVANE_NET_DIR}/Packets.proto)
add_library(KorvaneProto STATIC ${KORVANE_PROTO_SRCS} ${KORVANE_PROTO_HDRS})
target_include_directories(KorvaneProto PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(KorvaneProto PUBLIC protobuf::libprotobuf)
# Generated code is not ours to keep warning-free.
target_compile_options(KorvaneProto PRIVATE -w)

add_library(KorvaneNetwork STATIC
  ${KORVANE_NET_DIR}/src/Protocol.cpp
  ${KORVANE_NET_DIR}/src/ENet/ENetClient.cpp
  ${KORVANE_NET_DIR}/src/ENet/ENetServer.cpp
  ${KORVANE_NET_DIR}/src/ENet/ConnectionGuard.cpp
)
target_include_directories(KorvaneNetwork PUBLIC ${KORVANE_NET_DIR}/src)
target_link_libraries(KorvaneNetwork PUBLIC KorvaneProto KorvaneLib glm::glm PkgConfig::ENET)

if(KORVANE_TESTS)
  korvane_add_test(network_protocol
    SOURCES ${KORVANE_NET_DIR}/tests/ProtocolTest.cpp ${KORVANE_NET_DIR}/tests/TestLog.cpp
    LIBS KorvaneNetwork)
  korvane_add_test(network_loopback
    SOURCES ${KORVANE_NET_DIR}/tests/LoopbackTest.cpp ${KORVANE_NET_DIR}/tests/RobustnessTest.cpp
            ${KORVANE_NET_DIR}/tests/ConnectionLimitsTest.cpp
            ${KORVANE_NET_DIR}/tests/TestLog.cpp
    LIBS KorvaneNetwork
    TIMEOUT 120)
endif()
korvane_add_bench(network_framing
  SOURCES ${KORVANE_NET_DIR}/tests/FramingBench.cpp
  LIBS KorvaneNetwork)

# libFuzzer over the frame reader and the server's packet dispatch:
#   CXX=clang++ cmake -DKORVANE_FUZZ=ON ...; bin/fuzz_network Network/fuzz/corpus
if(KORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KORVANE_FUZZ needs clang (CXX=clang++)")
  endif()
  add_executable(fuzz_network
    ${KORVANE_NET_DIR}/fuzz/FuzzNetwork.cpp
    ${KORVANE_NET_DIR}/src/Protocol.cpp
    ${KORVANE_NET_DIR}/src/ENet/ENetServer.cpp
    ${KORVANE_NET_DIR}/src/ENet/ConnectionGuard.cpp
    ${KORVANE_NET_DIR}/src/ENet/ENetClient.cpp)
  target_include_directories(fuzz_network PRIVATE ${KORVANE_NET_DIR}/src)
  target_link_libraries(fuzz_network PRIVATE KorvaneProto KorvaneLib glm::glm PkgConfig::ENET)
  target_compile_options(fuzz_network PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(fuzz_network PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
