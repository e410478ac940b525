#pragma once
// A meeting point of path parts, named in the path's connections: it knows
// the connections that touch it, in the order the path read them (not held).

#include <string>
#include <vector>

#include <core/NamedObject.h>

namespace TimeManagement {

struct TimePathConnection;

class TimePathVertex : public Zelvo::NamedObject {
 public:
  explicit TimePathVertex(const std::wstring& name);

  void addConnection(const TimePathConnection* connection) { connections_.push_back(connection); }
  const std::vector<const TimePathConnection*>& getConnections() const { return connections_; }

 private:
  std::vector<const TimePathConnection*> connections_;
};

}  // namespace TimeManagement
