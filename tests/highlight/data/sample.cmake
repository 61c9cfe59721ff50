# Build description of the word counter.
cmake_minimum_required(VERSION 3.20)
project(WordCount VERSION 1.2.3 LANGUAGES C CXX)

#[[ A bracket comment
    runs over lines; # and "quotes" inside it are plain. ]]
#[==[ One with equals signs: ]] does not end it,
    ]=] neither, only the same count does. ]==]

option(WC_TESTS "Build the tests" ON)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

set(SOURCES
    src/main.cpp
    src/count.cpp   # trailing comment
    "src/with space.cpp"
)

set(SUFFIX _debug)
set(NAME_debug wc-dbg)
message(STATUS "Output name: ${NAME${SUFFIX}} from ${PROJECT_SOURCE_DIR}")
message(STATUS "Home is $ENV{HOME}, cache says $CACHE{CMAKE_BUILD_TYPE}")
message(STATUS "An escaped \"quote\" and \${not_a_variable}")

set(LONG_TEXT "This quoted argument
runs over two lines with ${SUFFIX} inside")

set(RAW [=[raw text: ${NOT_EXPANDED} and ]] inside]=])
set(RAW_LINES [[first line
second line]])

add_library(wccore STATIC ${SOURCES})
target_include_directories(wccore PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:include>)
target_compile_options(wccore PRIVATE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra>
    $<$<CONFIG:Debug>:-O0 -g>)
target_compile_definitions(wccore PRIVATE WC_VERSION="${PROJECT_VERSION}")

add_executable(wc src/main.cpp)
target_link_libraries(wc PRIVATE wccore)
set_target_properties(wc PROPERTIES OUTPUT_NAME wordcount)

function(wc_add_test name)
  cmake_parse_arguments(ARG "" "INPUT" "" ${ARGN})
  if(NOT ARG_INPUT)
    set(ARG_INPUT "${CMAKE_CURRENT_SOURCE_DIR}/data/${name}.txt")
  endif()
  add_test(NAME ${name} COMMAND wc ${ARG_INPUT})
endfunction()

macro(wc_note text)
  message(NOTICE "${text}")
endmacro()

IF(WC_TESTS)
  enable_testing()
  foreach(t IN ITEMS empty short long)
    wc_add_test(${t})
  endforeach()
ELSEIF(DEFINED ENV{CI})
  wc_note("tests are off on CI")
ENDIF()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  list(APPEND EXTRA_LIBS m)
endif()

file(GLOB_RECURSE HEADERS CONFIGURE_DEPENDS include/*.h)
string(REPLACE ";" "\;" ESCAPED "${HEADERS}")
math(EXPR NEXT "${PROJECT_VERSION_MAJOR} + 1")
separate_arguments(FLAGS UNIX_COMMAND "-O2 -g")
add_custom_target(lines
  COMMAND wc -l ${HEADERS}
  COMMENT "Counting lines"
  VERBATIM)

install(TARGETS wc wccore
  RUNTIME DESTINATION bin
  ARCHIVE DESTINATION lib/static)
install(FILES README.md DESTINATION share/doc/wordcount)
