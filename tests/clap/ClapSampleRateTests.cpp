// Sample rates a host may send, far outside the usual ones, through the built CLAP module.

#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <random>

using namespace clapt;

namespace
{

/** Activates at the rate with each block size and processes about half a second of noise:
    false (and a message) at the first refusal or non-finite sample. */
bool activateAndProcessAt (double rate)
{
    ClapModule module { NIMBRA_CLAP_FILE };
    TestHost host;
    std::mt19937 rng { 1234 };
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);

    for (const uint32_t frames : { 1u, 512u, 4096u })
    {
        Instance instance (module, host);

        if (! instance.isValid() || ! instance.activate (rate, frames))
        {
            std::cerr << "activation refused at " << rate << " Hz\n";
            return false;
        }

        std::vector<float> l (frames), r (frames);
        float* channels[] = { l.data(), r.data() };
        const auto numBlocks = std::max (8, (int) (0.5 * std::min (rate, 400000.0) / frames));

        for (int block = 0; block < numBlocks; ++block)
        {
            for (uint32_t i = 0; i < frames; ++i)
                l[i] = noise (rng), r[i] = noise (rng);

            if (instance.process (channels, 2, channels, 2, frames) == 0)
            {
                std::cerr << "process refused at " << rate << " Hz\n";
                return false;
            }

            for (uint32_t i = 0; i < frames; ++i)
            {
                if (! std::isfinite (l[i]) || ! std::isfinite (r[i]))
                {
                    std::cerr << "non-finite output at " << rate << " Hz, blocks of " << frames << "\n";
                    return false;
                }
            }
        }
    }

    return true;
}

class ClapSampleRate : public ::testing::TestWithParam<double>
{
protected:
    void SetUp() override { GTEST_FLAG_SET (death_test_style, "threadsafe"); }
};

// Each rate runs in a child process: a crash fails its case, not the run.
TEST_P (ClapSampleRate, ActivatesAndProcessesFinitely)
{
    const auto rate = GetParam();
    EXPECT_EXIT ({ std::exit (activateAndProcessAt (rate) ? 0 : 1); }, ::testing::ExitedWithCode (0), "") << rate;
}

INSTANTIATE_TEST_SUITE_P (Rates, ClapSampleRate, ::testing::Values (1000.0, 1234.5678, 12345.678, 123456.78, 768000.0, 1234567.8), [] (const auto& parameterInfo)
                          {
                              auto name = std::to_string (parameterInfo.param);
                              for (auto& c : name)
                                  if (c == '.')
                                      c = '_';
                              return name + "Hz"; });

} // namespace
