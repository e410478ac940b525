/*
 * Checks the bookkeeping between an object and its copies, where a source lists its instances and
 * each instance points back to it. The links stay one level deep: copies of copies, groups taken
 * over and groups that lose their source all end up under a single root. Objects are destroyed by
 * resetting their Retained, so the order of the resets decides who inherits the list.
 */
#include <gtest/gtest.h>

#include <tests/scene/objects/ObjektTestSupport.h>

namespace objekt_test {
namespace {

using Zelvo::Retained;
using Zelvo::SceneObjekt;

// clone hands over a reference the caller owns. Adopting it adds none, so resetting the result
// really destroys the copy.
Retained<SceneObjekt> copyOf(const SceneObjekt& source) {
  return Retained<SceneObjekt>::adopt(source.clone());
}

TEST_F(ObjektTest, CopiesOfCopiesAreInstancesOfTheRoot) {
  auto a = objekt(LR"(<OBJEKT NAME="Van"><BASE_DATA><POSITION X="3"/></BASE_DATA></OBJEKT>)");
  EXPECT_EQ(a->getInstanceSource(), a.get()) << "an object on its own is its own source";
  auto b = copyOf(*a);
  // Cloned from b, yet it registers with a, because b is itself only an instance.
  auto c = copyOf(*b);

  EXPECT_EQ(b->getName(), L"Van");
  EXPECT_NE(b->getID(), a->getID());
  EXPECT_EQ(b->getSceneGraph(), nullptr);
  expectNear(c->getPosition(), D3DXVECTOR3(3, 0, 0));
  EXPECT_EQ(b->getInstanceSource(), a.get());
  EXPECT_EQ(c->getInstanceSource(), a.get());
  EXPECT_EQ(a->getInstanceSource(), a.get());
  EXPECT_EQ(a->getInstances().size(), 2u);
  EXPECT_TRUE(b->getInstances().empty());

  EXPECT_FALSE(a->addInstance(a.get()));
  EXPECT_FALSE(a->addInstance(b.get())) << "registered already";
  // The source of b is a, so accepting a here would close a loop.
  EXPECT_FALSE(b->addInstance(a.get())) << "part of its own chain";
  EXPECT_FALSE(a->addInstance(nullptr));
}

TEST_F(ObjektTest, AnObjectBecomingAnInstanceHandsItsInstancesOver) {
  auto a = objekt(LR"(<OBJEKT NAME="A"/>)");
  auto d = objekt(LR"(<OBJEKT NAME="D"/>)");
  auto e = copyOf(*d);
  auto f = copyOf(*d);

  EXPECT_TRUE(a->addInstance(d.get()));
  // The three are d itself and its former instances e and f.
  EXPECT_EQ(a->getInstances().size(), 3u);
  EXPECT_TRUE(d->getInstances().empty());
  EXPECT_EQ(e->getInstanceSource(), a.get());
  EXPECT_EQ(f->getInstanceSource(), a.get());

  // Only the new source follows the handed-over instances now.
  e.reset();
  EXPECT_EQ(a->getInstances().size(), 2u);
}

TEST_F(ObjektTest, InstancesLeaveWithTheirSourceToTheFirstOfThem) {
  auto a = objekt(LR"(<OBJEKT NAME="A"/>)");
  auto b = copyOf(*a);
  auto c = copyOf(*a);
  auto d = copyOf(*a);

  b.reset();
  EXPECT_EQ(a->getInstances().size(), 2u);

  // With b already gone, c has the lowest id left. It becomes its own source and keeps only d in
  // its list.
  a.reset();
  EXPECT_EQ(c->getInstanceSource(), c.get()) << "the first in id order takes over";
  EXPECT_EQ(d->getInstanceSource(), c.get());
  ASSERT_EQ(c->getInstances().size(), 1u);
  EXPECT_EQ(c->getInstances().begin()->second, d.get());

  d.reset();
  EXPECT_TRUE(c->getInstances().empty());
  EXPECT_EQ(c->getInstanceSource(), c.get());
}

}  // namespace
}  // namespace objekt_test
