/*
 * Fits a straight line to the measured points of a series and gives its slope per hour with the
 * slope's error.
 */
#include "resumen.hpp"

#include <algorithm>
#include <cmath>

namespace brevantix::bench {

Recta ajustar(const std::vector<double>& t_s, const std::vector<double>& y) {
  std::vector<double> x, v;
  for (std::size_t i = 0; i < t_s.size() && i < y.size(); ++i) {
    if (y[i] < 0 || std::isnan(y[i])) continue;
    x.push_back(t_s[i] / 3600.0);
    v.push_back(y[i]);
  }
  Recta r;
  r.puntos = static_cast<int>(x.size());
  if (x.empty()) return r;
  r.inicio = v.front();
  r.fin = v.back();
  r.minimo = *std::min_element(v.begin(), v.end());
  r.maximo = *std::max_element(v.begin(), v.end());
  // The error divides by n - 2, so with fewer points slope and error stay 0.
  if (x.size() < 3) return r;
  const double n = static_cast<double>(x.size());
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) mx += x[i], my += v[i];
  mx /= n;
  my /= n;
  double sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) sxx += (x[i] - mx) * (x[i] - mx), sxy += (x[i] - mx) * (v[i] - my);
  if (sxx <= 0) return r;
  r.por_hora = sxy / sxx;
  const double b = my - r.por_hora * mx;
  double residuos = 0;
  for (std::size_t i = 0; i < x.size(); ++i) residuos += std::pow(v[i] - (b + r.por_hora * x[i]), 2);
  // Values 1, 2, 4 at hours 0, 1, 2 give slope 1.5, squared residuals 0.167 and error sqrt(0.167 /
  // 1 / 2) = 0.29.
  r.error = std::sqrt(residuos / (n - 2) / sxx);
  return r;
}

}  // namespace brevantix::bench
