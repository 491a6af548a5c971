/*
 * Chooses one implementation per transform size from a registry built once and sorted by falling
 * priority, then forwards both transform directions to the instance it made. The constructor takes
 * the first engine whose create() gives a non-null instance.
 */
namespace juce::kavo
{

const std::vector<FFT::Engine>& FFT::getEngines()
{
    static const std::vector<Engine> engines = []
    {
        std::vector<Engine> list {
            { "Ooura", 2, [] (int order) -> std::unique_ptr<Instance>
              { return std::make_unique<OouraRealFFT> (order); } },
            { "Generic", -1, [] (int order) -> std::unique_ptr<Instance>
              { return std::make_unique<GenericRealFFT> (order); } },
        };

        // stable_sort keeps registration order for engines of equal priority; here Ooura (2) is
        // asked before Generic (-1).
        std::stable_sort (list.begin(), list.end(), [] (const Engine& a, const Engine& b)
                          { return a.priority > b.priority; });
        return list;
    }();

    return engines;
}

FFT::FFT (int order) :
    size (1 << order)
{
    jassert (order >= 0 && order < 31);

    for (const auto& candidate : getEngines())
    {
        if (auto created = candidate.create (order))
        {
            // Points into the static vector, which is never changed once built, so moving this FFT
            // keeps it valid.
            engine = &candidate;
            instance = std::move (created);
            break;
        }
    }

    jassert (instance != nullptr);
}

FFT::~FFT() = default;
FFT::FFT (FFT&&) noexcept = default;
FFT& FFT::operator= (FFT&&) noexcept = default;

void FFT::performRealOnlyForwardTransform (float* data, bool onlyCalculateNonNegativeFrequencies) const noexcept
{
    instance->performRealOnlyForwardTransform (data, onlyCalculateNonNegativeFrequencies);
}

void FFT::performRealOnlyInverseTransform (float* data) const noexcept
{
    instance->performRealOnlyInverseTransform (data);
}

} // namespace juce::kavo
