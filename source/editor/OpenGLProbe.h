#pragma once

#include <juce_core/juce_core.h>

/** Whether an OpenGL context with the framework's default pixel format can be made on this
    machine's display. On Linux the framework would attach one regardless and, where the display
    has no GLX or no such format, render nothing (or fail on its render thread); without a
    display there is nothing to render into. The answer is found once per process. */
bool ovOpenGLIsUsable();

/** The GL_RENDERER text of a short-lived context on this machine's display, e.g.
    "llvmpipe (LLVM 15.0.6, 256 bits)"; empty where no context can be made or made current.
    Found once per process. */
juce::String ovOpenGLRenderer();

/** Whether a GL_RENDERER text names a renderer that rasterises on the processor (Mesa's
    llvmpipe, softpipe and swrast, the system fallbacks of other platforms). Such a renderer
    draws the editor slower than the framework's own rendering. An empty text is no software
    renderer: nothing is known of it. */
bool ovIsSoftwareRenderer (const juce::String& renderer);

/** Whether the editor renders through OpenGL: a context can be made and its renderer is not a
    software one. */
bool ovShouldUseOpenGL();
