#include <game/app/Brevlund.h>

Brevlund::Brevlund() = default;

Brevlund::~Brevlund() = default;
