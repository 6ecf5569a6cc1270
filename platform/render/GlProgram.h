#pragma once

#include <memory>
#include <string>

namespace engine {

/// A linked GLSL ES 3.00 program.
class GlProgram {
public:
    /// Compiles and links; nullptr (and one log line naming `name`) on failure.
    static std::unique_ptr<GlProgram> Build(const std::string& name, const std::string& vertexSource,
                                            const std::string& fragmentSource);

    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const;
    /// Location of a uniform, -1 when the compiler dropped or never had it.
    int Uniform(const char* name) const;

private:
    explicit GlProgram(unsigned int id) : id_(id) {}

    unsigned int id_ = 0;
};

}  // namespace engine
