#include "engine/CpuDispatch.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

void ovRegisterBenchmarks (CpuLevel level);

int main (int argc, char** argv)
{
    // The parameter tree's timers need the message manager.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // --cpu_level=portable|sse41|avx2 caps the clones of the hot loops that run (the default is
    // the best this processor supports); removed before the library reads the other flags.
    CpuLevel level = CpuLevel::avx2;
    int kept = 1;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg (argv[i]);

        if (arg.rfind ("--cpu_level=", 0) == 0)
        {
            const auto name = arg.substr (12);
            level = name == "portable" ? CpuLevel::portable : (name == "sse41" ? CpuLevel::sse41 : CpuLevel::avx2);
            continue;
        }

        argv[kept++] = argv[i];
    }

    argc = kept;
    ovRegisterBenchmarks (level);
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
