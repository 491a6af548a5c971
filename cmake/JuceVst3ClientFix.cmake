# JUCE 7.0.5's VST3 client copies each input bus's channel map by value in every process call
# (ClientBufferMapperData::setUpInputChannels), and the copy's std::vector allocates on the
# audio thread. The wrapper includes the header by its module path, so a corrected copy placed
# first on the VST3 target's include path replaces it for that one translation unit; the copy
# is made from the installed JUCE at configure time, with the copy turned into a reference.

set (NIMBRA_VST3_CLIENT_FIX_HEADER "juce_audio_processors/format_types/juce_VST3Common.h")
set (NIMBRA_VST3_CLIENT_BY_VALUE "const auto mapping = map[busIndex];")
set (NIMBRA_VST3_CLIENT_BY_REFERENCE "const auto& mapping = map[busIndex];")

# nimbra_fix_vst3_client_bus_mapping (<VST3 target>)
function (nimbra_fix_vst3_client_bus_mapping target)
    set (original "${JUCE_MODULES_DIR}/${NIMBRA_VST3_CLIENT_FIX_HEADER}")
    file (READ "${original}" text)
    string (FIND "${text}" "${NIMBRA_VST3_CLIENT_BY_VALUE}" position)

    if (position EQUAL -1)
        # A JUCE that no longer copies needs nothing; one that changed the code otherwise must
        # be looked at again, since the real-time test would then find the allocation.
        message (STATUS "JUCE's VST3 client does not copy its bus mapping per call: left as it is")
        return()
    endif()

    string (REPLACE "${NIMBRA_VST3_CLIENT_BY_VALUE}" "${NIMBRA_VST3_CLIENT_BY_REFERENCE}" text "${text}")
    set (directory "${CMAKE_BINARY_DIR}/juce-vst3-client-fix")
    # Written only when it differs, so that configuring again does not rebuild the client.
    get_filename_component (subdirectory "${NIMBRA_VST3_CLIENT_FIX_HEADER}" DIRECTORY)
    file (MAKE_DIRECTORY "${directory}/${subdirectory}")
    file (WRITE "${directory}/pending.h" "${text}")
    file (COPY_FILE "${directory}/pending.h" "${directory}/${NIMBRA_VST3_CLIENT_FIX_HEADER}" ONLY_IF_DIFFERENT)
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
    target_include_directories (${target} BEFORE PRIVATE "${directory}")
endfunction()
