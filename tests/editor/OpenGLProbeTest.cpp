#include "editor/OpenGLProbe.h"

#include <gtest/gtest.h>

TEST (OpenGLProbe, SoftwareRenderersByTheirRendererText)
{
    struct Case
    {
        const char* renderer;
        bool software;
    };

    const Case cases[] = {
        { "llvmpipe (LLVM 15.0.6, 256 bits)", true },   // Mesa, as Xvfb offers it
        { "softpipe", true },
        { "Software Rasterizer", true },                 // Mesa's old swrast
        { "Mesa X11", true },
        { "zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", true },
        { "GDI Generic", true },                         // Windows without a driver
        { "Apple Software Renderer", true },
        { "D3D12 (Microsoft Basic Render Driver)", true },
        { "Google SwiftShader", true },
        // A hardware driver may name LLVM, its shader compiler.
        { "AMD Radeon RX 6800 XT (navi21, LLVM 15.0.7, DRM 3.49, 6.1.0-13-amd64)", false },
        { "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false },
        { "NVIDIA GeForce RTX 3060/PCIe/SSE2", false },
        { "virgl (AMD Radeon Graphics)", false },        // a virtual machine's view of its host's GPU
        { "Apple M1", false },
        { "", false },                                   // nothing known: the OpenGL path stays
    };

    for (const auto& c : cases)
        EXPECT_EQ (ovIsSoftwareRenderer (c.renderer), c.software) << c.renderer;
}
