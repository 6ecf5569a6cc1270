#pragma once

/// Heap allocations made by this program so far (every form of operator new is counted).
long AllocationCount();
