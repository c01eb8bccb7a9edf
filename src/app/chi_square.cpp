#include "app/chi_square.h"

#include <cmath>
#include <limits>

namespace app {

namespace {

constexpr double kEpsilon = 1e-15;
constexpr double kTiny = std::numeric_limits<double>::min() / kEpsilon;
constexpr int kMaxTerms = 100000;

// e^-x x^a / Gamma(a), the factor both expansions share, taken through logarithms so that large
// statistics with many degrees of freedom neither overflow nor lose their digits.
double prefactor(double a, double x) { return std::exp(-x + a * std::log(x) - std::lgamma(a)); }

// The lower regularised incomplete gamma function by its power series, quick for x < a + 1.
double lowerBySeries(double a, double x) {
  double term = 1 / a, sum = term;
  for (int n = 1; n < kMaxTerms && std::abs(term) > std::abs(sum) * kEpsilon; ++n) {
    term *= x / (a + n);
    sum += term;
  }
  return sum * prefactor(a, x);
}

// The upper one by its continued fraction (modified Lentz), quick for x >= a + 1.
double upperByFraction(double a, double x) {
  double b = x + 1 - a, c = 1 / kTiny, d = 1 / b, h = d;
  for (int i = 1; i < kMaxTerms; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::abs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::abs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double step = d * c;
    h *= step;
    if (std::abs(step - 1) < kEpsilon) break;
  }
  return h * prefactor(a, x);
}

}  // namespace

double chiSquarePValue(double x, int dof) {
  if (!(x > 0)) return 1;
  const double a = dof / 2.0, half = x / 2;
  return half < a + 1 ? 1 - lowerBySeries(a, half) : upperByFraction(a, half);
}

}  // namespace app
