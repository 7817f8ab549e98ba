# The plug-in target and its shared code.
set(ORVANE_FORMATS VST3 LV2 Standalone)
if(APPLE)
    list(APPEND ORVANE_FORMATS AU)
endif()

set(ORVANE_LV2_URI "https://tovrik.audio/plugins/orvane")

juce_add_plugin(Orvane
    PRODUCT_NAME "Orvane"
    COMPANY_NAME "TOVRIK"
    # A mailto URI: the LV2 manifest writes it as the author's foaf:mbox IRI.
    COMPANY_EMAIL "mailto:support@tovrik.audio"
    COMPANY_WEBSITE "https://tovrik.audio"
    BUNDLE_ID "audio.tovrik.orvane"
    PLUGIN_MANUFACTURER_CODE Tvrk
    PLUGIN_CODE Orvn
    FORMATS ${ORVANE_FORMATS}
    AU_EXPORT_PREFIX OrvaneAU
    LV2URI "${ORVANE_LV2_URI}"
    VST3_CATEGORIES Fx Distortion
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

file(GLOB_RECURSE ORVANE_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/source/*.cpp"
    "${CMAKE_SOURCE_DIR}/source/*.h")
target_sources(Orvane PRIVATE ${ORVANE_SOURCES})
orvane_own_sources(${ORVANE_SOURCES})
target_include_directories(Orvane PUBLIC "${CMAKE_SOURCE_DIR}/source")

target_compile_definitions(Orvane
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        # Debian's package disables the bundled codecs without linking system ones.
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        # Debian's package defines the LV2 URI before the generated defines are read.
        JucePlugin_LV2URI="${ORVANE_LV2_URI}")

# The engine's arithmetic is specified operation by operation: no contraction into FMAs,
# no value-changing optimisations.
target_compile_options(Orvane PUBLIC -ffp-contract=off -fno-fast-math)

if(ORVANE_HAVE_RESOURCES)
    target_link_libraries(Orvane PRIVATE OrvaneBinaryData)
endif()

target_link_libraries(Orvane
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
        juce::juce_opengl
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
