/*
 * Reads a turning blade from a level piece into a hazard, then finds for the cells around its post
 * the part of a turn in which the blade would touch the character. Reading fixes the blade's
 * reach, thickness and loop length, and the sweep samples one loop with them, so the hazard must
 * be in the level before its index is swept. Both take the blade to lie along the rotor's x axis.
 */
#include "tools/solve/Swipers.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace stepstone::solve {

namespace {

// How near the blade, pointing along (ux, uz), comes to the point (px, pz) beside its post.
double Gap(const Hazard& swiper, double ux, double uz, double px, double pz) {
    // Clamping picks the nearest point of the blade: with the blade along x from 0 to 2, the point
    // (3, 0) measures 1 from the tip, and (-1, 0) measures 1 from the post rather than 0.
    const double along = std::clamp(px * ux + pz * uz, swiper.inner, swiper.outer);
    return std::hypot(px - along * ux, pz - along * uz);
}

}  // namespace

bool ReadSwiper(const Json& piece, const std::string& path, const Cell& cell, Level& level,
                std::string* error) {
    const std::string name = piece.value("name", "");
    std::string part = name;
    const Json* rotor = PartWith(piece, "Swiper", part);
    // No rotor is no error: the piece makes no swiper and the level stays as it was.
    if (!rotor) return true;
    auto fail = [&](const std::string& field, const std::string& why) {
        return FieldError(level, path + part.substr(name.size()), field, why, error);
    };
    const Json* spin = ComponentIn(*rotor, "RotateAroundSelf");
    const Json* blade = ComponentIn(*rotor, "BoxCollider");
    Hazard swiper{path, path + part.substr(name.size()), cell};
    swiper.family = Family::Swiper;
    swiper.turn = spin ? spin->value("rotateSpeed", 0.0) : 0;
    if (std::abs(swiper.turn) < 1e-6)
        return fail("RotateAroundSelf.rotateSpeed", "the swiper's blade does not turn");
    if (!blade) return fail("BoxCollider", "the swiper's blade has no collider");
    const Json centre = blade->value("center", Json()), size = blade->value("size", Json());
    if (std::abs(NumberAt(centre, 2)) > 1e-6 || NumberAt(size, 0) <= 0)
        return fail("BoxCollider.center", "the blade reaches out along the rotor's x");
    swiper.inner = std::max(0.0, NumberAt(centre, 0) - NumberAt(size, 0) / 2);
    swiper.outer = NumberAt(centre, 0) + NumberAt(size, 0) / 2;
    swiper.reach = NumberAt(size, 2) / 2;
    // The sign of the turn gives its direction, so the loop takes the magnitude: a speed of 90
    // makes a loop of 4.
    swiper.length = 360 / std::abs(swiper.turn);
    level.hazards.push_back(swiper);
    return true;
}

void SweptCells(const Level& level, int index, const Surface& surface, std::vector<TimedCell>& cells) {
    const Hazard& swiper = level.hazards[index];
    // The moments of the loop, sampled finely; where the blade points at each, by the game's own turn.
    constexpr int kSamples = 720;
    std::vector<std::pair<double, double>> blade(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const float degrees = static_cast<float>(swiper.turn * swiper.length * i / kSamples);
        const Vec3 along = Quat::AngleAxis(degrees, Vec3::Up()) * Vec3{1, 0, 0};
        blade[i] = {along.x, along.z};
    }
    const double hit = swiper.reach + level.bodyRadius;
    // The extra half is for the tested points, which stray up to half a cell from the cell's
    // centre.
    const int span = static_cast<int>(std::ceil(swiper.outer + hit + 0.5));
    for (int dz = -span; dz <= span; ++dz)
        for (int dx = -span; dx <= span; ++dx) {
            const int x = swiper.cell.x + dx, z = swiper.cell.z + dz;
            if (x < level.minX || x > level.maxX || z < level.minZ || z > level.maxZ) continue;
            const int column = level.Column(x, z);
            if (surface.top[column] != swiper.cell.y) continue;
            // The character's middle anywhere on the cell's two middle lines.
            std::vector<bool> deadly(kSamples, false);
            bool any = false;
            for (int i = 0; i < kSamples; ++i) {
                for (int k = 0; k <= 10 && !deadly[i]; ++k) {
                    const double s = k / 10.0 - 0.5;
                    deadly[i] = Gap(swiper, blade[i].first, blade[i].second, dx + s, dz) <= hit ||
                                Gap(swiper, blade[i].first, blade[i].second, dx, dz + s) <= hit;
                }
                any = any || deadly[i];
            }
            if (!any) continue;
            // The deadly stretch runs from the end of the longest harmless one round to its start.
            int best = 0, bestEnd = -1;
            // Going round twice joins a harmless run that crosses the loop's seam. With samples
            // 100 to 139 deadly, the run goes from 140 to 819, so best is 680 and bestEnd 819.
            for (int i = 0, run = 0; i < 2 * kSamples; ++i) {
                run = deadly[i % kSamples] ? 0 : std::min(run + 1, kSamples);
                if (run > best) best = run, bestEnd = i;
            }
            const double step = swiper.length / kSamples;
            if (best == 0) {
                cells.push_back({column, index, 0, swiper.length});
                continue;
            }
            // One sample either side, so a blade between two samples still counts.
            const double armed = (bestEnd + 1) * step - step,
                         disarmed = (bestEnd + 1 - best + kSamples) * step + step;
            // In that case armed is 819 steps and disarmed 861, past the end of one loop, as the
            // times run on rather than wrap. The cap matters when a single sample is harmless: the
            // widened stretch would be 721 steps of 720.
            cells.push_back({column, index, armed, std::min(disarmed, armed + swiper.length)});
        }
}

}  // namespace stepstone::solve
