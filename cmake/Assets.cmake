# Embedded resources (font and logo) as the generated BinaryData unit.
set(ORVANE_RESOURCES
    "${CMAKE_SOURCE_DIR}/resources/Jost-500-Medium.ttf"
    "${CMAKE_SOURCE_DIR}/resources/tovrik_logo.svg")

set(ORVANE_HAVE_RESOURCES TRUE)
foreach(res IN LISTS ORVANE_RESOURCES)
    if(NOT EXISTS "${res}")
        set(ORVANE_HAVE_RESOURCES FALSE)
    endif()
endforeach()

if(ORVANE_HAVE_RESOURCES)
    juce_add_binary_data(OrvaneBinaryData
        HEADER_NAME BinaryData.h
        NAMESPACE BinaryData
        SOURCES ${ORVANE_RESOURCES})
    set_target_properties(OrvaneBinaryData PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()
