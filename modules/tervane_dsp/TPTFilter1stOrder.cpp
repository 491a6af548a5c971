/*
 * Instantiates the first-order filter template for float and double samples.
 */
namespace juce::kavo
{

template class TPTFilter1stOrder<float>;
template class TPTFilter1stOrder<double>;

} // namespace juce::kavo
