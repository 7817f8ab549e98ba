# Unit tests link the plug-in's shared code; the host test loads the built VST3 through
# JUCE's own hosting and links none of it.
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB_RECURSE ORVANE_TEST_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/tests/engine/*.cpp"
    "${CMAKE_SOURCE_DIR}/tests/editor/*.cpp"
    "${CMAKE_SOURCE_DIR}/tests/state/*.cpp"
    "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")

add_executable(OrvaneTests "${CMAKE_SOURCE_DIR}/tests/main.cpp" ${ORVANE_TEST_SOURCES})
orvane_warnings_as_errors("${CMAKE_SOURCE_DIR}/tests/main.cpp" ${ORVANE_TEST_SOURCES})
target_include_directories(OrvaneTests PRIVATE
    "${CMAKE_SOURCE_DIR}/tests"
    $<TARGET_PROPERTY:Orvane,INCLUDE_DIRECTORIES>)
target_compile_definitions(OrvaneTests PRIVATE
    $<TARGET_PROPERTY:Orvane,COMPILE_DEFINITIONS>
    # Pictures that tests render for a person to look at land here.
    ORVANE_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-pictures")
target_compile_options(OrvaneTests PRIVATE -ffp-contract=off -fno-fast-math)
target_link_libraries(OrvaneTests PRIVATE Orvane GTest::gtest)

gtest_discover_tests(OrvaneTests
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config;HOME=${CMAKE_BINARY_DIR}/test-home")

if(EXISTS "${CMAKE_SOURCE_DIR}/tests/host/CMakeLists.txt")
    add_subdirectory("${CMAKE_SOURCE_DIR}/tests/host" "${CMAKE_BINARY_DIR}/tests/host")
endif()
