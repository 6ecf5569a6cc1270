#pragma once

#include <map>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/render/MeshData.h"

namespace engine {

/// Draws a mesh with the object's transform. Its material has colour properties by
/// name; the renderer multiplies "_Color" with the mesh's vertex colours.
class MeshRenderer : public ComponentOf<MeshRenderer> {
public:
    std::shared_ptr<const MeshData> mesh;
    bool castShadows = true;

    void SetColor(const std::string& property, const glm::vec4& color) { colors_[property] = color; }
    /// White for a property never set.
    glm::vec4 GetColor(const std::string& property) const {
        auto it = colors_.find(property);
        return it != colors_.end() ? it->second : glm::vec4(1.0f);
    }

private:
    std::map<std::string, glm::vec4> colors_;
};

}  // namespace engine
