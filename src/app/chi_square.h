#pragma once
// The upper tail of the chi-square distribution: the p-value of a goodness-of-fit statistic.

namespace app {

// The chance that a chi-square variable with `dof` degrees of freedom reaches `x` or more.
double chiSquarePValue(double x, int dof);

}  // namespace app
