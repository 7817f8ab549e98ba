# Google Benchmark of the processor's block processing, beside the bare oversampler round trip
# of the same configuration. Run by hand for numbers; with the tests on, ctest runs it once as a
# short smoke run.
find_package(benchmark REQUIRED)

file(GLOB ORVANE_BENCHMARK_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/benchmarks/*.cpp")

add_executable(OrvaneBenchmarks ${ORVANE_BENCHMARK_SOURCES})
orvane_own_sources(${ORVANE_BENCHMARK_SOURCES})
target_include_directories(OrvaneBenchmarks PRIVATE
    $<TARGET_PROPERTY:Orvane,INCLUDE_DIRECTORIES>)
target_compile_definitions(OrvaneBenchmarks PRIVATE
    $<TARGET_PROPERTY:Orvane,COMPILE_DEFINITIONS>)
target_compile_options(OrvaneBenchmarks PRIVATE -ffp-contract=off -fno-fast-math)
target_link_libraries(OrvaneBenchmarks PRIVATE Orvane benchmark::benchmark)

if(ORVANE_BUILD_TESTS)
    add_test(NAME OrvaneBenchmarksSmoke
             COMMAND OrvaneBenchmarks --benchmark_min_time=0.01)
    set_tests_properties(OrvaneBenchmarksSmoke PROPERTIES
        ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config;HOME=${CMAKE_BINARY_DIR}/test-home")
endif()

# Long seeded renders into raw files, for comparing the output bits of two builds with cmp.
add_executable(OrvaneRender "${CMAKE_SOURCE_DIR}/benchmarks/render/RenderMain.cpp")
orvane_own_sources("${CMAKE_SOURCE_DIR}/benchmarks/render/RenderMain.cpp")
target_include_directories(OrvaneRender PRIVATE
    $<TARGET_PROPERTY:Orvane,INCLUDE_DIRECTORIES>)
target_compile_definitions(OrvaneRender PRIVATE
    $<TARGET_PROPERTY:Orvane,COMPILE_DEFINITIONS>)
target_compile_options(OrvaneRender PRIVATE -ffp-contract=off -fno-fast-math)
target_link_libraries(OrvaneRender PRIVATE Orvane)
