#include "PluginProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorHostOperations, AnswersOfTheHostOperations)
{
    OrvaneAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Orvane");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.1);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getParameters().size(), 32);
}
