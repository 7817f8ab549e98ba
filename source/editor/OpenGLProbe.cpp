// The framework's X11 window system and symbols, declared only with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "OpenGLProbe.h"

#include <juce_opengl/juce_opengl.h>

#if JUCE_LINUX || JUCE_BSD
 #include <GL/glx.h>

namespace
{
bool probeGlx()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* x11 = juce::X11Symbols::getInstance();

    int errorBase = 0, eventBase = 0;

    if (glXQueryExtension (display, &errorBase, &eventBase) != True)
        return false;

    // The attributes the framework asks for when it attaches a context.
    const juce::OpenGLPixelFormat format;
    const int attributes[] = {
        GLX_RENDER_TYPE, GLX_RGBA_BIT,
        GLX_DOUBLEBUFFER, True,
        GLX_RED_SIZE, format.redBits,
        GLX_GREEN_SIZE, format.greenBits,
        GLX_BLUE_SIZE, format.blueBits,
        GLX_ALPHA_SIZE, format.alphaBits,
        GLX_DEPTH_SIZE, format.depthBufferBits,
        GLX_STENCIL_SIZE, format.stencilBufferBits,
        GLX_ACCUM_RED_SIZE, format.accumulationBufferRedBits,
        GLX_ACCUM_GREEN_SIZE, format.accumulationBufferGreenBits,
        GLX_ACCUM_BLUE_SIZE, format.accumulationBufferBlueBits,
        GLX_ACCUM_ALPHA_SIZE, format.accumulationBufferAlphaBits,
        None
    };

    int numConfigs = 0;
    auto* configs = glXChooseFBConfig (display, x11->xDefaultScreen (display), attributes, &numConfigs);

    if (configs == nullptr)
        return false;

    auto usable = false;

    if (numConfigs > 0)
    {
        if (auto context = glXCreateNewContext (display, configs[0], GLX_RGBA_TYPE, nullptr, True))
        {
            glXDestroyContext (display, context);
            usable = true;
        }
    }

    x11->xFree (configs);
    return usable;
}
} // namespace

bool ovOpenGLIsUsable()
{
    static const bool usable = probeGlx();
    return usable;
}
#else
bool ovOpenGLIsUsable()
{
    return true;
}
#endif
