/*
 * Plays keyframed clips on a node and its descendants. Play picks a clip and Update moves only
 * time_; Pose later does the work, resetting the parts if a play is pending and then sampling the
 * clip once. posed_ links them: whatever changes the time clears it, and Pose sets it.
 * ResolveParts must have run for the current set of clips before Sample, because trackParts_ is
 * indexed by clip and track.
 */
#include "engine/Animation.h"

#include <cmath>

#include "engine/Node.h"

namespace engine {

namespace {
Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
}  // namespace

const AnimationClip* Animation::GetClip(std::string_view name) const {
    if (!clips) return nullptr;
    for (const auto& c : *clips)
        if (c.name == name) return &c;
    return nullptr;
}

void Animation::ResolveParts() {
    // A new set of clips (or the first): the old indices and the clip playing belong to the old
    // one. Parts already found keep their rest pose.
    ResetParts();
    resolvedClips_ = clips;
    trackParts_.clear();
    current_ = nullptr;
    currentIndex_ = -1;
    if (!clips) return;
    for (const auto& clip : *clips) {
        auto& ids = trackParts_.emplace_back();
        for (const auto& track : clip.tracks) {
            int found = -1;
            for (std::size_t i = 0; i < parts_.size(); ++i)
                if (parts_[i].name == track.part) found = static_cast<int>(i);
            if (found < 0) {
                // A track with an empty part name animates the node itself.
                Node* n = track.part.empty() ? &node() : node().FindDeep(track.part);
                if (n) {
                    // The part's pose at this moment becomes its rest pose. Parts are shared by
                    // name between clips, so a second clip moving the same part does not record it
                    // again in mid-animation.
                    parts_.push_back({track.part, n->handle(), n->localPosition, n->localScale,
                                      n->localRotation});
                    found = static_cast<int>(parts_.size()) - 1;
                }
            }
            // A part that was not found is stored as -1, which keeps ids in step with clip.tracks;
            // Sample skips it.
            ids.push_back(found);
        }
    }
}

void Animation::ResetParts() {
    for (auto& p : parts_)
        if (Node* n = p.node.get()) {
            n->localPosition = p.position;
            n->localRotation = p.rotation;
            n->localScale = p.scale;
        }
}

bool Animation::Play(std::string_view name) {
    if (clips != resolvedClips_) ResolveParts();
    const AnimationClip* clip = GetClip(name);
    if (!clip) return false;
    current_ = clip;
    // The index also fits trackParts_, since the check above made sure both come from the same
    // set.
    currentIndex_ = static_cast<int>(clip - clips->data());
    time_ = 0;
    resetPending_ = true;
    posed_ = false;
    return true;
}

void Animation::Rewind() {
    if (!current_) return;
    time_ = 0;
    resetPending_ = true;
    posed_ = false;
}

void Animation::Pose() {
    if (posed_) return;
    posed_ = true;
    if (resetPending_) ResetParts();
    resetPending_ = false;
    if (current_) Sample();
}

void Animation::Start() {
    // A clip played before the first frame is not replaced by the automatic one.
    if (!playAutomatically.empty() && !current_) Play(playAutomatically);
}

void Animation::Update(float deltaTime) {
    if (!current_) return;
    if (!current_->loop && time_ >= current_->length) return;  // holding the last pose
    time_ += deltaTime;
    posed_ = false;
}

void Animation::Sample() {
    const AnimationClip& clip = *current_;
    // At time 5 a looping clip of length 2 is sampled at 1, any other at 2. The clamp matters
    // because the last Update may step past the end.
    float t = time_;
    if (clip.loop && clip.length > 0)
        t = std::fmod(t, clip.length);
    else if (t > clip.length)
        t = clip.length;
    const auto& ids = trackParts_[static_cast<std::size_t>(currentIndex_)];
    for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
        const int id = ids[k];
        const auto& keys = clip.tracks[k].keys;
        if (id < 0 || keys.empty()) continue;
        Part& part = parts_[static_cast<std::size_t>(id)];
        Node* n = part.node.get();
        if (!n) continue;
        // The pair of keys around t; before the first or after the last, that key alone.
        std::size_t hi = 0;
        while (hi < keys.size() && keys[hi].time < t) ++hi;
        const AnimationKey& b = keys[hi < keys.size() ? hi : keys.size() - 1];
        const AnimationKey& a = keys[hi > 0 ? hi - 1 : 0];
        const float span = b.time - a.time;
        // When both ends are the same key the span is 0, and f = 1 takes that key without dividing
        // by zero. For keys at 1 and 2 and t = 1.5, f is 0.5.
        const float f = span > 0 ? (t - a.time) / span : 1.0f;
        if (a.hasPosition && b.hasPosition) n->localPosition = Lerp(a.position, b.position, f);
        // Angles are blended before the quaternion is built, so keys of 0 and 360 degrees give a
        // full turn, with 180 halfway.
        if (a.hasEuler && b.hasEuler) n->localRotation = Quat::Euler(Lerp(a.euler, b.euler, f));
        if (a.hasScale && b.hasScale) n->localScale = Lerp(a.scale, b.scale, f);
    }
}

}  // namespace engine
