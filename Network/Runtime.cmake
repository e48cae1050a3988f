# The client's network runtime: network events and their queues, the lobby
# message handler and the client's network handler with its thread and the
# mirror of the online race.
set(KORVANE_RUNTIME_DIR ${CMAKE_CURRENT_LIST_DIR})

if(NOT TARGET KorvaneNetwork OR NOT TARGET Simulation)
  message(STATUS "KorvaneClientNet skipped: needs KorvaneNetwork and Simulation")
  return()
endif()

add_library(KorvaneClientNet STATIC
  ${KORVANE_RUNTIME_DIR}/src/Runtime/EventQueue.cpp
  ${KORVANE_RUNTIME_DIR}/src/Runtime/LobbyEvents.cpp
  ${KORVANE_RUNTIME_DIR}/src/Runtime/GameEvents.cpp
  ${KORVANE_RUNTIME_DIR}/src/Runtime/Lobby.cpp
  ${KORVANE_RUNTIME_DIR}/src/Runtime/NetworkHandler.cpp
)
target_include_directories(KorvaneClientNet PUBLIC ${KORVANE_RUNTIME_DIR}/src)
target_link_libraries(KorvaneClientNet PUBLIC KorvaneNetwork Simulation KorvaneLib Threads::Threads)

if(KORVANE_TESTS AND TARGET KorvaneAutopilot)
  set(rt_tests ${KORVANE_RUNTIME_DIR}/tests/runtime)

  # Stand-ins for the client's screens and race controller, the server
  # process launcher and a lossy UDP relay.
  add_library(KorvaneClientNetTestSupport STATIC
    ${rt_tests}/support/TestMain.cpp
    ${rt_tests}/support/TestDoubles.cpp
    ${rt_tests}/support/ServerProcess.cpp
    ${rt_tests}/support/UdpRelay.cpp
  )
  target_include_directories(KorvaneClientNetTestSupport PUBLIC ${rt_tests}/support)
  target_link_libraries(KorvaneClientNetTestSupport PUBLIC KorvaneClientNet KorvaneAutopilot KorvaneTestSupport GTest::gtest Threads::Threads)

  korvane_add_test(runtime_events NO_MAIN
    SOURCES ${rt_tests}/EventQueueTest.cpp ${rt_tests}/GameEventsTest.cpp
    LIBS KorvaneClientNetTestSupport)
  korvane_add_test(runtime_handler NO_MAIN
    SOURCES ${rt_tests}/NetworkHandlerTest.cpp
    LIBS KorvaneClientNetTestSupport
    TIMEOUT 60)
  korvane_add_test(runtime_online NO_MAIN
    SOURCES ${rt_tests}/OnlineRaceTest.cpp
    LIBS KorvaneClientNetTestSupport
    TIMEOUT 240)

  # The online tests start bin/server: build it with them. The server's
  # folder is read after this one, so the link waits for the end of the
  # top-level directory.
  function(_korvane_runtime_needs_server)
    if(TARGET server)
      add_dependencies(runtime_online server)
    endif()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _korvane_runtime_needs_server)
endif()
