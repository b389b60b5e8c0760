#pragma once

class Collider2D;
struct Collision2D;

// Implemented by a component that wants contact events. The physics world delivers them after
// its step to the receivers on the collider's object and on its rigid body's object (when that
// is another object), as long as that object is active. A callback may change velocities,
// enable or disable colliders and bodies, and activate or deactivate objects.
class ContactReceiver {
public:
    virtual ~ContactReceiver() = default;
    virtual void OnCollisionEnter2D(Collision2D& collision) { (void)collision; }
    virtual void OnTriggerEnter2D(Collider2D& other) { (void)other; }
    virtual void OnTriggerExit2D(Collider2D& other) { (void)other; }
};
