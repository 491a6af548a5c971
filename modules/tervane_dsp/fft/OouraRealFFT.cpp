/*
 * Computes the real transform of N samples by reading them as N/2 complex points, transforming
 * those in place and splitting the packed result into the real spectrum; the inverse splits first
 * and transforms last. The constructor fills the swap and twiddle tables that both directions only
 * read, and complexTransform walks the butterfly table stage by stage in the order the constructor
 * built it.
 */
namespace juce::kavo
{

OouraRealFFT::OouraRealFFT (int order)
{
    jassert (order >= 0 && order < 31);

    size = 1 << order;
    halfSize = size / 2;

    // N of 1 or 2 needs no tables: complexTransform then does nothing and the split loops run zero
    // times.
    if (halfSize < 2)
        return;

    const int halfOrder = order - 1;
    // For example M = 8 gets one radix-2 pass, then a single radix-4 stage with h = 2, while M =
    // 16 gets radix-4 stages with h = 1 and h = 4.
    startsWithRadix2 = (halfOrder & 1) != 0;

    for (int i = 0; i < halfSize; ++i)
    {
        int reversed = 0;

        for (int bit = 0; bit < halfOrder; ++bit)
            reversed |= ((i >> bit) & 1) << (halfOrder - 1 - bit);

        if (i < reversed)
            bitReversalSwaps.emplace_back (i, reversed);
    }

    // Angles in double so that the float tables are correctly rounded.
    for (int h = startsWithRadix2 ? 2 : 1; 4 * h <= halfSize; h *= 4)
    {
        for (int j = 0; j < h; ++j)
        {
            for (int power = 1; power <= 3; ++power)
            {
                const auto angle = MathConstants<double>::twoPi * power * j / (4.0 * h);
                butterflyTwiddles.push_back ((float) std::cos (angle));
                butterflyTwiddles.push_back ((float) std::sin (angle));
            }
        }
    }

    for (int k = 0; k < halfSize / 2; ++k)
    {
        const auto angle = MathConstants<double>::twoPi * k / size;
        splitTwiddles.push_back ((float) std::cos (angle));
        splitTwiddles.push_back ((float) std::sin (angle));
    }
}

template <bool isInverse>
void OouraRealFFT::complexTransform (float* data) const noexcept
{
    for (const auto& [a, b] : bitReversalSwaps)
    {
        std::swap (data[2 * a], data[2 * b]);
        std::swap (data[2 * a + 1], data[2 * b + 1]);
    }

    int h = 1;

    if (startsWithRadix2)
    {
        for (int i = 0; i < 2 * halfSize; i += 4)
        {
            const auto r = data[i + 2];
            const auto im = data[i + 3];
            data[i + 2] = data[i] - r;
            data[i + 3] = data[i + 1] - im;
            data[i] += r;
            data[i + 1] += im;
        }

        h = 2;
    }

    // The forward transform turns by e^(-i theta), the inverse by e^(+i theta).
    constexpr float sign = isInverse ? 1.0f : -1.0f;
    const float* stageTwiddles = butterflyTwiddles.data();

    for (; 4 * h <= halfSize; h *= 4)
    {
        for (int block = 0; block < halfSize; block += 4 * h)
        {
            const float* w = stageTwiddles;

            for (int j = 0; j < h; ++j, w += 6)
            {
                float* p0 = data + 2 * (block + j);
                float* p1 = p0 + 2 * h;
                float* p2 = p1 + 2 * h;
                float* p3 = p2 + 2 * h;

                // Binary bit reversal leaves the four length-h sub-transforms ordered by residue
                // mod 4 as 0, 2, 1, 3, so p1 takes W^2 and p2 takes W.
                const float c1 = w[0], s1 = sign * w[1];
                const float c2 = w[2], s2 = sign * w[3];
                const float c3 = w[4], s3 = sign * w[5];

                // a1 = W^2 A1, a2 = W A2, a3 = W^3 A3
                const float a1r = p1[0] * c2 - p1[1] * s2, a1i = p1[1] * c2 + p1[0] * s2;
                const float a2r = p2[0] * c1 - p2[1] * s1, a2i = p2[1] * c1 + p2[0] * s1;
                const float a3r = p3[0] * c3 - p3[1] * s3, a3i = p3[1] * c3 + p3[0] * s3;

                const float sumR = p0[0] + a1r, sumI = p0[1] + a1i;
                const float difR = p0[0] - a1r, difI = p0[1] - a1i;
                const float upperSumR = a2r + a3r, upperSumI = a2i + a3i;
                const float upperDifR = a2r - a3r, upperDifI = a2i - a3i;

                // sign * i * (upperDif)
                const float rotR = -sign * upperDifI, rotI = sign * upperDifR;

                p0[0] = sumR + upperSumR;
                p0[1] = sumI + upperSumI;
                p2[0] = sumR - upperSumR;
                p2[1] = sumI - upperSumI;
                p1[0] = difR + rotR;
                p1[1] = difI + rotI;
                p3[0] = difR - rotR;
                p3[1] = difI - rotI;
            }
        }

        stageTwiddles += 6 * h;
    }
}

void OouraRealFFT::performRealOnlyForwardTransform (float* data, bool onlyCalculateNonNegativeFrequencies) const noexcept
{
    if (size == 1)
    {
        data[1] = 0.0f;
        return;
    }

    // The even samples are the real parts, the odd ones the imaginary parts of the packed sequence.
    complexTransform<false> (data);

    const int m = halfSize;
    // Z[0] holds the sum of the even samples plus i times the sum of the odd ones, so X[0] is
    // their sum and X[M] their difference.
    const float z0r = data[0], z0i = data[1];
    data[0] = z0r + z0i;
    data[1] = 0.0f;
    data[2 * m] = z0r - z0i;
    data[2 * m + 1] = 0.0f;

    // Splits the packed spectrum: E = (Z[k] + conj Z[M-k]) / 2 and O = (Z[k] - conj Z[M-k]) / 2i
    // are the spectra of the even and odd samples, and X[k] = E + e^(-2 pi i k / N) O.
    for (int k = 1; k < m - k; ++k)
    {
        float* zk = data + 2 * k;
        float* zm = data + 2 * (m - k);

        const float evenR = 0.5f * (zk[0] + zm[0]), evenI = 0.5f * (zk[1] - zm[1]);
        const float oddR = 0.5f * (zk[1] + zm[1]), oddI = -0.5f * (zk[0] - zm[0]);

        const float c = splitTwiddles[(size_t) (2 * k)], s = splitTwiddles[(size_t) (2 * k + 1)];
        const float tr = c * oddR + s * oddI, ti = c * oddI - s * oddR;

        zk[0] = evenR + tr;
        zk[1] = evenI + ti;
        // X[M - k] = conj (E - t), since the twiddle at M - k is minus the conjugate of the one at
        // k.
        zm[0] = evenR - tr;
        zm[1] = ti - evenI;
    }

    // At k = M/2, E = Re Z, O = Im Z and the twiddle is -i, so X[M/2] = conj Z[M/2]; for N = 8
    // that bin is floats 4 and 5.
    if (m >= 2)
        data[m + 1] = -data[m + 1];

    if (! onlyCalculateNonNegativeFrequencies)
    {
        for (int k = 1; k < m; ++k)
        {
            data[2 * (size - k)] = data[2 * k];
            data[2 * (size - k) + 1] = -data[2 * k + 1];
        }
    }
}

void OouraRealFFT::performRealOnlyInverseTransform (float* data) const noexcept
{
    if (size == 1)
        return;

    // The 1 / M of the inverse complex transform is folded into the split.
    const int m = halfSize;
    // Using 1/N instead of 1/M also supplies the 1/2 of the split: for N = 8, (X0 + X4) / 8 is
    // ((X0 + X4) / 2) / 4.
    const float scale = 1.0f / (float) size;
    const float first = data[0], last = data[2 * m];
    data[0] = scale * (first + last);
    data[1] = scale * (first - last);

    for (int k = 1; k < m - k; ++k)
    {
        float* xk = data + 2 * k;
        float* xm = data + 2 * (m - k);

        const float evenR = scale * (xk[0] + xm[0]), evenI = scale * (xk[1] - xm[1]);
        const float wr = scale * (xk[0] - xm[0]), wi = scale * (xk[1] + xm[1]);

        const float c = splitTwiddles[(size_t) (2 * k)], s = splitTwiddles[(size_t) (2 * k + 1)];
        // Rotates by e^(+2 pi i k / N), undoing the forward twiddle; then Z[k] = E + iO and Z[M -
        // k] = conj E + i conj O.
        const float oddR = c * wr - s * wi, oddI = c * wi + s * wr;

        xk[0] = evenR - oddI;
        xk[1] = evenI + oddR;
        xm[0] = evenR + oddI;
        xm[1] = oddR - evenI;
    }

    if (m >= 2)
    {
        data[m] *= 2.0f * scale;
        data[m + 1] *= -2.0f * scale;
    }

    // The inverse complex transform leaves z[n] = x[2n] + i x[2n + 1] interleaved, which is
    // already the sample order, so nothing is unpacked afterwards.
    complexTransform<true> (data);
}

} // namespace juce::kavo
