#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// Turns anti-aliased coverage into a signed distance field: 0.5 on the edge, rising inside and
/// falling outside by 0.5 over `spread` pixels, clamped to 0..1 and stored as 0..255. The field is
/// `spread` pixels larger than the coverage on every side. Euclidean distances between pixel centres
/// (two passes of the 1-D lower-envelope transform); a partly covered pixel seeds its sub-pixel edge.
class DistanceField {
public:
    /// `coverage` is width × height, rows packed; `field` gets (width + 2 spread) × (height + 2 spread).
    void Build(const std::uint8_t* coverage, int width, int height, int spread,
               std::vector<std::uint8_t>& field);

private:
    void Transform(std::vector<double>& grid, int width, int height);
    void Transform1d(std::vector<double>& grid, int offset, int stride, int length);

    std::vector<double> outer_;
    std::vector<double> inner_;
    std::vector<double> f_;
    std::vector<double> z_;
    std::vector<int> v_;
};

}  // namespace engine
