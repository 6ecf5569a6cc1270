#pragma once

namespace Quillo {

/// Which captures a run makes.
enum class SharedImageType { PNG = 0, GIF = 1, Both = 2 };

}  // namespace Quillo
