#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// Quaternion helpers written out operation by operation, so the rounding of
// every step is fixed whatever the library version or the build.
namespace TrackMath
{
// v + 2 (w (q x v) + q x (q x v)), q the vector part.
inline glm::vec3 rotate(const glm::quat& q, const glm::vec3& v)
{
    const glm::vec3 u(q.x, q.y, q.z);
    const glm::vec3 uv(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    const glm::vec3 uuv(u.y * uv.z - u.z * uv.y, u.z * uv.x - u.x * uv.z, u.x * uv.y - u.y * uv.x);
    return v + (uv * q.w + uuv) * 2.0f;
}

inline float dot(const glm::quat& a, const glm::quat& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
}
