/*
 * Computes the real transform by widening the N samples to N complex values and running an
 * iterative radix-2 complex FFT in place over the 2N-float buffer. The inverse rebuilds the full
 * conjugate-symmetric spectrum first, then keeps the real parts. The twiddle table is filled once
 * in the constructor and only read afterwards.
 */
namespace juce::kavo
{

GenericRealFFT::GenericRealFFT (int fftOrder) :
    order (fftOrder), size (1 << fftOrder)
{
    jassert (fftOrder >= 0 && fftOrder < 31);

    for (int k = 0; k < size / 2; ++k)
    {
        const auto angle = MathConstants<double>::twoPi * k / size;
        twiddles.push_back ((float) std::cos (angle));
        twiddles.push_back ((float) std::sin (angle));
    }
}

void GenericRealFFT::complexTransform (float* data, bool isInverse) const noexcept
{
    for (int i = 0; i < size; ++i)
    {
        int reversed = 0;

        for (int bit = 0; bit < order; ++bit)
            reversed |= ((i >> bit) & 1) << (order - 1 - bit);

        if (i < reversed)
        {
            std::swap (data[2 * i], data[2 * reversed]);
            std::swap (data[2 * i + 1], data[2 * reversed + 1]);
        }
    }

    const float sign = isInverse ? 1.0f : -1.0f;

    for (int half = 1; half < size; half *= 2)
    {
        const int stride = size / (2 * half);

        for (int block = 0; block < size; block += 2 * half)
        {
            for (int j = 0; j < half; ++j)
            {
                // stride maps this pass's twiddle onto the table of angle 2 pi k / N: for N = 8
                // and half = 2, stride is 2, so j = 1 reads k = 2, angle pi / 2.
                const float c = twiddles[(size_t) (2 * j * stride)];
                const float s = sign * twiddles[(size_t) (2 * j * stride + 1)];

                float* a = data + 2 * (block + j);
                float* b = a + 2 * half;

                const float tr = b[0] * c - b[1] * s;
                const float ti = b[1] * c + b[0] * s;

                b[0] = a[0] - tr;
                b[1] = a[1] - ti;
                a[0] += tr;
                a[1] += ti;
            }
        }
    }
}

void GenericRealFFT::performRealOnlyForwardTransform (float* data, bool) const noexcept
{
    // Goes from the top down because sample n moves to float 2n, which for n of 1 and up lies
    // above n and was already read.
    for (int n = size - 1; n >= 0; --n)
    {
        data[2 * n] = data[n];
        data[2 * n + 1] = 0.0f;
    }

    // The full spectrum is computed anyway, so the negative frequencies come for free.
    complexTransform (data, false);

    // Exactly real, whatever the rounding of the butterflies left behind.
    data[1] = 0.0f;

    // Bin N/2 is floats N and N + 1; with N = 1 there is no such bin.
    if (size > 1)
        data[size + 1] = 0.0f;
}

void GenericRealFFT::performRealOnlyInverseTransform (float* data) const noexcept
{
    data[1] = 0.0f;

    if (size > 1)
        data[size + 1] = 0.0f;

    for (int k = 1; k < size / 2; ++k)
    {
        data[2 * (size - k)] = data[2 * k];
        data[2 * (size - k) + 1] = -data[2 * k + 1];
    }

    complexTransform (data, true);

    const float scale = 1.0f / (float) size;

    for (int n = 0; n < size; ++n)
        data[n] = scale * data[2 * n];
}

} // namespace juce::kavo
