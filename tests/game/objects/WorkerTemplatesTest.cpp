// The post-worker and path templates the levels include from the content.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectsTestSupport.h"
#include <game/objects/TimeCarrier.h>
#include <game/objects/TimePath.h>

namespace {

using objects_test::ObjectsFixture;
using TimeManagement::TimeCarrier;
using TimeManagement::TimePath;

// The templates file as the game reads it (its walk animation, a picture
// made at build time, is not needed here).
std::wstring workerTemplates() {
  std::ifstream file(std::string(ZELVO_SOURCE_DIR) + "/data/archive/data/Level/workers.obj");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(text.empty());
  return std::wstring(text.begin(), text.end());
}

class WorkerTemplatesTest : public ObjectsFixture {};

TEST_F(WorkerTemplatesTest, APostWorkerWalksTheLineTemplateToFetchAndDeliver) {
  load(workerTemplates());
  // A level's own objects: the line walked from (100, 300), a worker at its
  // left end, a letter below the middle and a table near the right end.
  load(
      L"<OBJECTS><OBJEKTE>"
      L"<RENDER_OBJECT TYPE=\"PATH\" NAME=\"Weg\" VORLAGE=\"V_LinePath\">"
      L"<LOCATION POSITION=\"100 300\" SIZE=\"768 16\" PARAMS=\"ABSOLUT\"/></RENDER_OBJECT>"
      L"<RENDER_OBJECT TYPE=\"CARRIER\" NAME=\"Bote\" VORLAGE=\"V_PostWorker\" PATH=\"Weg\">"
      L"<LOCATION POSITION=\"100 308\" SIZE=\"72 128\" PARAMS=\"ABSOLUT\"/>"
      L"<EVENT TYPE=\"ON_GOAL_REACHED\" EVENT_NAME=\"Delivered\"/></RENDER_OBJECT>"
      L"<RENDER_OBJECT NAME=\"Brief\"><LOCATION POSITION=\"480 400\" SIZE=\"40 30\" "
      L"PARAMS=\"ABSOLUT\"/></RENDER_OBJECT>"
      L"<RENDER_OBJECT NAME=\"Tisch\"><LOCATION POSITION=\"800 420\" SIZE=\"100 60\" "
      L"PARAMS=\"ABSOLUT\"/></RENDER_OBJECT>"
      L"</OBJEKTE></OBJECTS>");
  manager().initAll();
  auto* path = dynamic_cast<TimePath*>(manager().findObject(L"Weg"));
  auto* worker = dynamic_cast<TimeCarrier*>(manager().findObject(L"Bote"));
  ASSERT_NE(path, nullptr);
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(path->getParts().size(), 3u);
  EXPECT_EQ(path->getVertices().size(), 4u);
  ASSERT_TRUE(worker->addJob(manager().findObject(L"Brief"), manager().findObject(L"Tisch")));
  // About 3 s on the path there, 1 s off and back, 3 s on to the table, 1 s
  // off and back: well within 20 s of frames of 1/60 s.
  int frames = 0;
  for (; frames < 20 * 60 && !worker->getJobs().empty(); ++frames) {
    manager().update(1.0 / 60.0);
  }
  EXPECT_TRUE(worker->getJobs().empty());
  EXPECT_GT(frames, 5 * 60);
  std::vector<std::wstring> delivered;
  for (const objects_test::Call& call : script.calls) {
    if (call.event == L"Delivered") {
      delivered.push_back(call.param0);
    }
  }
  EXPECT_EQ(delivered, std::vector<std::wstring>{L"Brief"});
}

}  // namespace
