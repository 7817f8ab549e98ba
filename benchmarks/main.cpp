#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

void ovRegisterBenchmarks();

int main (int argc, char** argv)
{
    // The parameter tree's timers need the message manager.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    ovRegisterBenchmarks();
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
