# Build helpers shared by the plug-in, the tools, the tests and the benchmarks.

# Warnings for our own sources only: JUCE's sources trip GCC 12's false
# -Wdangling-pointer alarms, so they are compiled with JUCE's defaults.
set (TERVANE_WARNING_FLAGS
     -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wreorder
     -Wunused -Wsign-compare -Wno-missing-field-initializers)

# Sanitizer and fuzzing trees (clang). Every target, JUCE's static copies included, gets
# the same instrumentation: a report from code compiled without it would go unseen, and
# ASan's checks give false alarms where instrumented and plain code share containers.
set (NIMBRA_SANITIZE "" CACHE STRING "Sanitizers for every target: address;undefined, or thread (clang)")
option (NIMBRA_FUZZ "Build the libFuzzer targets and give every target coverage for them (clang)" OFF)

set (TERVANE_SANITIZER_FLAGS)
if (NIMBRA_SANITIZE OR NIMBRA_FUZZ)
    if (NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message (FATAL_ERROR "NIMBRA_SANITIZE and NIMBRA_FUZZ need clang (CXX=clang++)")
    endif()

    list (JOIN NIMBRA_SANITIZE "," sanitizers)
    if (sanitizers)
        list (APPEND TERVANE_SANITIZER_FLAGS "-fsanitize=${sanitizers}")
    endif()

    if ("undefined" IN_LIST NIMBRA_SANITIZE)
        # A report must fail the run, not scroll past in a passing test.
        list (APPEND TERVANE_SANITIZER_FLAGS -fno-sanitize-recover=all)
    endif()

    # -O1 keeps the instrumented trees quick to build; frame pointers and line tables
    # give the reports their stacks.
    add_compile_options (${TERVANE_SANITIZER_FLAGS} -O1 -fno-omit-frame-pointer -gline-tables-only)
    add_link_options (${TERVANE_SANITIZER_FLAGS})

    if (NIMBRA_FUZZ)
        # Coverage feedback everywhere, JUCE's parsers included; only the fuzz targets
        # link libFuzzer's main.
        add_compile_options (-fsanitize=fuzzer-no-link)
    endif()
endif()

# tervane_allow_sanitizer_runtime (<module target>): a loadable module built with
# sanitizers finds their runtime in the executable that loads it, so its link may not
# demand that every symbol be defined (JUCE's and our module rules ask for that).
function (tervane_allow_sanitizer_runtime target)
    if (TERVANE_SANITIZER_FLAGS OR NIMBRA_FUZZ)
        target_link_options (${target} PRIVATE "-Wl,-z,undefs")
    endif()
endfunction()

set (TERVANE_JUCE_MODULES
     juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics
     juce::juce_gui_basics juce::juce_gui_extra juce::juce_audio_basics
     juce::juce_audio_formats juce::juce_audio_processors juce::juce_audio_devices
     juce::juce_audio_utils juce::juce_dsp)

set (TERVANE_JUCE_CONFIG
     JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
     JUCE_WEB_BROWSER=0
     JUCE_USE_CURL=0
     JUCE_DISPLAY_SPLASH_SCREEN=0
     JUCE_REPORT_APP_USAGE=0
     JUCE_USE_FLAC=1
     JUCE_USE_OGGVORBIS=1
     JUCE_INCLUDE_FLAC_CODE=0
     JUCE_INCLUDE_OGGVORBIS_CODE=0
     JUCE_STRICT_REFCOUNTEDPOINTER=1
     JUCE_VST3_CAN_REPLACE_VST2=0
     JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# tervane_add_juce_library (<name> <hosting ON|OFF>)
# One static, position-independent, hidden-visibility copy of the JUCE modules.
# Consumers get JUCE's include paths and definitions through the interface.
function (tervane_add_juce_library name hosting)
    add_library (${name} STATIC)
    target_link_libraries (${name} PRIVATE ${TERVANE_JUCE_MODULES})

    set (defs ${TERVANE_JUCE_CONFIG})
    if (hosting)
        list (APPEND defs JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1 JUCE_JACK=0)
    else()
        # The standalone offers JACK next to ALSA. JUCE opens libjack at run time, so
        # nothing links against it and the modules run where JACK is absent.
        list (APPEND defs JUCE_PLUGINHOST_VST3=0 JUCE_PLUGINHOST_LV2=0 JUCE_JACK=1
              "JUCE_JACK_CLIENT_NAME=\"Nimbra Nimbra\"")
    endif()

    target_compile_definitions (${name} PUBLIC ${defs})

    # Re-export what JUCE's interface targets give their direct consumers.
    foreach (module IN LISTS TERVANE_JUCE_MODULES)
        target_include_directories (${name} INTERFACE
            $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions (${name} INTERFACE
            $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_DEFINITIONS>)
    endforeach()

    target_link_libraries (${name} PUBLIC
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        PkgConfig::NIMBRA_CODECS
        ${CMAKE_DL_LIBS})

    tervane_hide_symbols (${name})
endfunction()

# tervane_apply_warnings (<target>): strict warnings on the target's own sources.
function (tervane_apply_warnings target)
    target_compile_options (${target} PRIVATE ${TERVANE_WARNING_FLAGS})
endfunction()

# tervane_hide_symbols (<target>): position-independent code that exports nothing by
# default; everything that goes into a loadable module is built this way, so the modules
# export only their entry points.
function (tervane_hide_symbols target)
    set_target_properties (${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()
