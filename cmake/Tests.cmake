# Unit tests link the plug-in's shared code; the host test loads the built VST3 through
# JUCE's own hosting and links none of it.
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB_RECURSE ORVANE_TEST_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/tests/engine/*.cpp"
    "${CMAKE_SOURCE_DIR}/tests/editor/*.cpp"
    "${CMAKE_SOURCE_DIR}/tests/state/*.cpp"
    "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")

if(ORVANE_SANITIZE OR ORVANE_TSAN)
    # The sanitizers bring their own allocator; the allocation-counting guard, which replaces
    # malloc and operator new, and the tests built on it are left out of these builds.
    list(FILTER ORVANE_TEST_SOURCES EXCLUDE REGEX "/(AllocationGuard|AllocationGuardTest|RealTimeSafetyTest)\\.cpp$")
endif()

add_executable(OrvaneTests "${CMAKE_SOURCE_DIR}/tests/main.cpp" ${ORVANE_TEST_SOURCES})
orvane_own_sources("${CMAKE_SOURCE_DIR}/tests/main.cpp" ${ORVANE_TEST_SOURCES})
target_include_directories(OrvaneTests PRIVATE
    "${CMAKE_SOURCE_DIR}/tests"
    $<TARGET_PROPERTY:Orvane,INCLUDE_DIRECTORIES>)
target_compile_definitions(OrvaneTests PRIVATE
    ORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    $<TARGET_PROPERTY:Orvane,COMPILE_DEFINITIONS>
    # Pictures that tests render for a person to look at land here.
    ORVANE_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-pictures")
target_compile_options(OrvaneTests PRIVATE -ffp-contract=off -fno-fast-math)
target_link_libraries(OrvaneTests PRIVATE Orvane GTest::gtest)

if(ORVANE_SANITIZE)
    target_link_options(OrvaneTests PRIVATE ${ORVANE_SANITIZER_FLAGS})
endif()

gtest_discover_tests(OrvaneTests
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config;HOME=${CMAKE_BINARY_DIR}/test-home")

# The host test loads the VST3 of the same build folder; the address sanitizer build runs the
# unit tests only, the thread sanitizer build both.
if(EXISTS "${CMAKE_SOURCE_DIR}/tests/host/CMakeLists.txt" AND NOT ORVANE_SANITIZE)
    add_subdirectory("${CMAKE_SOURCE_DIR}/tests/host" "${CMAKE_BINARY_DIR}/tests/host")
endif()
