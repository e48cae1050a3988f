# Web account service path: observer subject, HTTP transport on libcurl,
# the game client's web account client and the server's web service client.
find_package(CURL REQUIRED)
find_package(RapidJSON QUIET)
if(NOT TARGET korvane_rapidjson)
  add_library(korvane_rapidjson INTERFACE)
  if(RAPIDJSON_INCLUDE_DIRS)
    target_include_directories(korvane_rapidjson SYSTEM INTERFACE ${RAPIDJSON_INCLUDE_DIRS})
  endif()
endif()

add_library(KorvaneWeb STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/Curl/CurlHTTPRequest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/Curl/CurlZELKHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/Curl/CurlZELKClient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/Curl/CurlZELKServer.cpp
)
target_include_directories(KorvaneWeb PUBLIC ${CMAKE_CURRENT_LIST_DIR}/src)
target_link_libraries(KorvaneWeb PUBLIC KorvaneLib CURL::libcurl korvane_rapidjson Threads::Threads)

if(KORVANE_TESTS)
  # The stand-in runs on the system's Python 3 (standard library only).
  find_program(KORVANE_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(KORVANE_PYTHON3 NAMES python3 REQUIRED)
  find_program(KORVANE_OPENSSL openssl REQUIRED)
  set(standin_dir ${CMAKE_CURRENT_LIST_DIR}/../tools/zelk-standin)
  set(web_tests ${CMAKE_CURRENT_LIST_DIR}/tests/web)
  add_library(KorvaneWebTestSupport STATIC ${web_tests}/StandIn.cpp)
  target_include_directories(KorvaneWebTestSupport PUBLIC ${web_tests})
  target_link_libraries(KorvaneWebTestSupport PUBLIC KorvaneWeb)
  target_compile_definitions(KorvaneWebTestSupport PUBLIC
    KORVANE_PYTHON3="${KORVANE_PYTHON3}"
    KORVANE_STANDIN_SCRIPT="${standin_dir}/zelk_standin.py"
    KORVANE_CERT_SCRIPT="${standin_dir}/make-test-certs.sh"
    KORVANE_TEST_CERT_DIR="${CMAKE_BINARY_DIR}/test-certs")

  korvane_add_test(web_subject SOURCES ${web_tests}/SubjectTest.cpp LIBS KorvaneWeb)
  korvane_add_test(web_transport SOURCES ${web_tests}/TransportTest.cpp ${web_tests}/WebTestMain.cpp
    LIBS KorvaneWebTestSupport NO_MAIN TIMEOUT 120)
  korvane_add_test(web_client SOURCES ${web_tests}/ClientTest.cpp ${web_tests}/WebTestMain.cpp
    LIBS KorvaneWebTestSupport NO_MAIN TIMEOUT 120)
  korvane_add_test(web_server_client SOURCES ${web_tests}/ServerClientTest.cpp ${web_tests}/WebTestMain.cpp
    LIBS KorvaneWebTestSupport NO_MAIN TIMEOUT 120)
endif()

# Tests of the server's registration need the server library and the bot,
# which are defined after this file: register them once every folder is read.
set_property(GLOBAL PROPERTY KORVANE_WEB_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR}/tests/web)
function(korvane_web_server_tests)
  if(NOT KORVANE_TESTS OR NOT TARGET KorvaneServer)
    return()
  endif()
  get_property(tests_dir GLOBAL PROPERTY KORVANE_WEB_TESTS_DIR)
  korvane_add_test(web_registration SOURCES ${tests_dir}/RegistrationTest.cpp ${tests_dir}/WebTestMain.cpp
    LIBS KorvaneWebTestSupport KorvaneServer NO_MAIN TIMEOUT 120)
  if(TARGET KorvaneBot AND TARGET server)
    korvane_add_test(web_secure_server
      SOURCES ${tests_dir}/SecureServerTest.cpp ${tests_dir}/WebTestMain.cpp
      LIBS KorvaneWebTestSupport KorvaneServerTestSupport KorvaneBot NO_MAIN TIMEOUT 120)
    add_dependencies(web_secure_server server)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL korvane_web_server_tests)

