# tracker_add_test(<target> LABEL <label> SOURCES <files...> LIBS <libs...>)
# One GoogleTest executable per area; every case is registered with CTest
# under the area's label so that `ctest -L <label>` runs one area alone.
#
# Under ThreadSanitizer (TRACKER_SANITIZE=thread) Qt, which is not built
# with it, is left out of the checks: what Qt's own code allocates, frees and
# copies through the sanitizer's intercepted calls (its event queue, its
# image thread pool) is not reported. The program's hand-offs from workers
# to the window thread go through a lock the sanitizer sees. A test that
# starts a program through QProcess forks a process that may start a thread
# before it runs the program; that child is let live. What is left out
# beyond that is in tests/tsan.supp, each entry with its reason.
#
# Under the undefined-behaviour checks the first finding ends the test, so
# that it fails instead of only printing.
#
# Under AddressSanitizer the leak check leaves out what libdbus keeps for the
# life of the process, and glibc what it keeps of a loaded locale
# (lsan_suppressions.cpp).
set(TRACKER_TEST_PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
if(TRACKER_SANITIZE MATCHES "thread")
    list(APPEND TRACKER_TEST_PROPERTIES ENVIRONMENT_MODIFICATION
        "TSAN_OPTIONS=set:ignore_noninstrumented_modules=1 die_after_fork=0 suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp")
elseif(TRACKER_SANITIZE MATCHES "undefined")
    list(APPEND TRACKER_TEST_PROPERTIES ENVIRONMENT_MODIFICATION
        "UBSAN_OPTIONS=set:halt_on_error=1 print_stacktrace=1")
endif()

function(tracker_add_test target)
    cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${T_SOURCES})
    if(TRACKER_SANITIZE MATCHES "address")
        target_sources(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/lsan_suppressions.cpp)
    endif()
    target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
    gtest_discover_tests(${target}
        PROPERTIES LABELS ${T_LABEL} ${TRACKER_TEST_PROPERTIES}
        DISCOVERY_TIMEOUT 60)
endfunction()
