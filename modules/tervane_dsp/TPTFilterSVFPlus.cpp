namespace juce::kavo
{

template class TPTFilterSVFPlus<float>;

} // namespace juce::kavo
