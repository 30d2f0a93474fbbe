#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

class Node;

// One pose of one part at a time; a channel left out of a key stays at the part's rest pose.
struct AnimationKey {
    float time = 0;
    bool hasPosition = false, hasEuler = false, hasScale = false;
    Vec3 position, euler, scale{1, 1, 1};
};

// Keys for one descendant of the animated node, found by name.
struct AnimationTrack {
    std::string part;
    std::vector<AnimationKey> keys;  // in time order
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

using AnimationClips = std::shared_ptr<const std::vector<AnimationClip>>;

// A clip player: named clips with lengths, played one at a time. Playing a clip puts every
// animated part back to its rest pose first; a looping clip wraps, any other holds its last pose.
// Frames only move the clip's time: the parts take their pose before a frame is drawn
// (BeforeDraw), so a headless run never computes a pose nobody sees.
class Animation : public Component {
  public:
    AnimationClips clips;
    std::string playAutomatically;  // clip started before the first frame, if any

    const AnimationClip* GetClip(std::string_view name) const;
    int GetClipCount() const { return clips ? static_cast<int>(clips->size()) : 0; }
    // Starts the clip from its beginning; false if there is none of that name.
    bool Play(std::string_view name);
    // The current clip from its beginning again.
    void Rewind();
    const AnimationClip* current() const { return current_; }
    float time() const { return time_; }
    bool isPlaying() const { return current_ && (current_->loop || time_ < current_->length); }
    // Puts the parts in the pose of the current time, if they are not in it already.
    void Pose();

    void Start() override;
    void Update(float deltaTime) override;
    void BeforeDraw() override { Pose(); }

  private:
    struct Part {
        std::string name;
        Handle<Node> node;
        Vec3 position, scale;
        Quat rotation;
    };
    void ResolveParts();
    void ResetParts();
    void Sample();

    std::vector<Part> parts_;
    bool posed_ = true;                         // the parts show time_ of the current clip
    bool resetPending_ = false;                 // a play since the last pose: rest pose first
    std::vector<std::vector<int>> trackParts_;  // per clip, per track: index into parts_
    AnimationClips resolvedClips_;  // the set trackParts_ and current_ belong to (kept alive)
    const AnimationClip* current_ = nullptr;
    int currentIndex_ = -1;
    float time_ = 0;
};

}  // namespace engine
