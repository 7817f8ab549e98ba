// The framework's X11 window system and symbols, declared only with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "OpenGLProbe.h"

#include <juce_opengl/juce_opengl.h>

#if JUCE_LINUX || JUCE_BSD
 #include <GL/glx.h>

namespace
{
// The result of one probe. usable can be true while renderer is empty, because the two are found
// with different framebuffer configs and the renderer needs a context made current as well.
struct GlxProbe
{
    bool usable = false;
    juce::String renderer;
};

// Makes a context current on a 1 x 1 pbuffer just long enough to ask it for its renderer.
juce::String readRenderer (::Display* display, int screen)
{
    // Asks for a config that can back a pbuffer, which probeGlx's list does not, so the config
    // used here may differ from the one tested there. None ends the list.
    const int attributes[] = { GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None };
    int numConfigs = 0;
    auto* configs = glXChooseFBConfig (display, screen, attributes, &numConfigs);

    if (configs == nullptr)
        return {};

    juce::String renderer;

    // A non-null array may still hold no entries; configs[0] is valid only past this test.
    if (numConfigs > 0)
    {
        const int pbufferAttributes[] = { GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None };
        const auto pbuffer = glXCreatePbuffer (display, configs[0], pbufferAttributes);
        auto context = glXCreateNewContext (display, configs[0], GLX_RGBA_TYPE, nullptr, True);

        // Either creation can fail on its own, so both are needed here, while the clean-up below
        // tests each handle separately.
        if (pbuffer != 0 && context != nullptr)
        {
            // The message thread normally has no context of its own; whatever it has is restored.
            auto* previousDisplay = glXGetCurrentDisplay();
            const auto previousDraw = glXGetCurrentDrawable();
            const auto previousRead = glXGetCurrentReadDrawable();
            auto previousContext = glXGetCurrentContext();

            // The framework loads its GL entry points only for a context of its own.
            using GetString = const GLubyte* (*) (GLenum);
            const auto getString = reinterpret_cast<GetString> (glXGetProcAddress (reinterpret_cast<const GLubyte*> ("glGetString")));

            if (getString != nullptr && glXMakeContextCurrent (display, pbuffer, pbuffer, context) == True)
            {
                // glGetString returns null on an error; the text then stays empty. It is copied
                // into the String here, while the context that supplied it is still current.
                if (auto* text = getString (juce::gl::GL_RENDERER))
                    renderer = juce::String::fromUTF8 (reinterpret_cast<const char*> (text));

                // Both branches take the probe's context off this thread before it is destroyed
                // below; GLX would otherwise keep a current context alive until its release.
                if (previousContext != nullptr && previousDisplay != nullptr)
                    glXMakeContextCurrent (previousDisplay, previousDraw, previousRead, previousContext);
                else
                    glXMakeContextCurrent (display, None, None, nullptr);
            }
        }

        if (context != nullptr)
            glXDestroyContext (display, context);

        if (pbuffer != 0)
            glXDestroyPbuffer (display, pbuffer);
    }

    // Xlib allocated the array, so it goes back through XFree, also when it holds no entries.
    juce::X11Symbols::getInstance()->xFree (configs);
    return renderer;
}

GlxProbe probeGlx()
{
    GlxProbe probe;
    auto* windowSystem = juce::XWindowSystem::getInstance();
    // Without a display the pointer is null and the probe returns its defaults: not usable, empty
    // renderer.
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return probe;

    // Held until the function returns, so the calls made by readRenderer run under the lock too.
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* x11 = juce::X11Symbols::getInstance();
    const auto screen = x11->xDefaultScreen (display);

    int errorBase = 0, eventBase = 0;

    // The two bases are required outputs of the query and are not used afterwards.
    if (glXQueryExtension (display, &errorBase, &eventBase) != True)
        return probe;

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
    auto* configs = glXChooseFBConfig (display, screen, attributes, &numConfigs);

    if (configs == nullptr)
        return probe;

    if (numConfigs > 0)
    {
        // Creating the context is the whole test: it is destroyed at once, without being made
        // current.
        if (auto context = glXCreateNewContext (display, configs[0], GLX_RGBA_TYPE, nullptr, True))
        {
            glXDestroyContext (display, context);
            probe.usable = true;
        }
    }

    x11->xFree (configs);

    // Runs only after the test context is gone and the first config array is freed; readRenderer
    // chooses its own config and cleans up after itself.
    if (probe.usable)
        probe.renderer = readRenderer (display, screen);

    return probe;
}

const GlxProbe& glxProbe()
{
    // A function-local static is initialised on the first call, even with several threads calling,
    // so ovOpenGLIsUsable and ovOpenGLRenderer share one probe. A later change of the display goes
    // unnoticed.
    static const GlxProbe probe = probeGlx();
    return probe;
}
} // namespace

bool ovOpenGLIsUsable()
{
    return glxProbe().usable;
}

juce::String ovOpenGLRenderer()
{
    return glxProbe().renderer;
}
#else
// Here nothing is probed: true together with the empty renderer text below makes ovShouldUseOpenGL
// answer true.
bool ovOpenGLIsUsable()
{
    return true;
}

juce::String ovOpenGLRenderer()
{
    return {};
}
#endif

bool ovIsSoftwareRenderer (const juce::String& renderer)
{
    // Substrings of the renderer texts; a hardware driver's text may name LLVM (its shader
    // compiler), so that word alone says nothing.
    static const char* const softwareNames[] = { "llvmpipe", "softpipe", "lavapipe", "swrast",
                                                 "software rasterizer", "mesa x11", "gdi generic",
                                                 "apple software renderer", "basic render driver",
                                                 "swiftshader" };

    // Upper and lower case are ignored, so "Software Rasterizer" matches its lower-case entry. An
    // empty text contains none of the names and falls through to false.
    for (const auto* name : softwareNames)
        if (renderer.containsIgnoreCase (name))
            return true;

    return false;
}

bool ovShouldUseOpenGL()
{
    // The renderer is looked at only when a context can be made; a usable display with an unknown,
    // empty renderer still gets OpenGL.
    return ovOpenGLIsUsable() && ! ovIsSoftwareRenderer (ovOpenGLRenderer());
}
