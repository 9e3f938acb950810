# tracker_add_test(<target> LABEL <label> SOURCES <files...> LIBS <libs...>)
# One GoogleTest executable per area; every case is registered with CTest
# under the area's label so that `ctest -L <label>` runs one area alone.
function(tracker_add_test target)
    cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${T_SOURCES})
    target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
    gtest_discover_tests(${target}
        PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        DISCOVERY_TIMEOUT 60)
endfunction()
