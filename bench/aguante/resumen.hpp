#pragma once
// Least-squares growth of a series over the run, per hour, with the standard error of the slope: a growth
// within about two standard errors of zero is the noise of the fit.

#include <vector>

namespace brevantix::bench {

struct Recta {
  double por_hora = 0;     // slope, units per hour
  double error = 0;        // standard error of the slope, same units
  double inicio = 0, fin = 0, minimo = 0, maximo = 0;
  int puntos = 0;
};

// `t_s` in seconds; points whose value is negative (not measured) are left out.
Recta ajustar(const std::vector<double>& t_s, const std::vector<double>& y);

}  // namespace brevantix::bench
