/*
 * Stores a material's named colours, raising its version at each write so that caches notice, and
 * copies a mesh's arrays into a separately editable instance.
 */
#include "platform/render/material.h"

namespace fc {

void Material::SetColor(const std::string& property, Color c) {
    colors_[property] = c;
    Touch();
}

Color Material::GetColor(const std::string& property, Color fallback) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}

std::shared_ptr<Mesh> Mesh::MakeInstance() const {
    auto copy = std::make_shared<Mesh>(name_ + " Instance");
    copy->vertices = vertices;
    copy->indices = indices;
    return copy;
}

}  // namespace fc
