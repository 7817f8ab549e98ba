#pragma once

/** Whether an OpenGL context with the framework's default pixel format can be made on this
    machine's display. On Linux the framework would attach one regardless and, where the display
    has no GLX or no such format, render nothing (or fail on its render thread); without a
    display there is nothing to render into. The answer is found once per process. */
bool ovOpenGLIsUsable();
