#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Figures of a benchmark's timings.

inline double media(const std::vector<double>& v) {
    double soma = 0;
    for (double x : v)
        soma += x;
    return v.empty() ? 0 : soma / double(v.size());
}

// The value below which the fraction `p` of the timings lies (0.99: the p99).
inline double percentil(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}
