#pragma once
// A group of post effects handled as one: its "POSTEFFECT" children, of
// any kind, draw one after the other in file order. Binding, time, the
// deferred switch and the extra targets go to the children only; enabling
// and the skip settings apply to the group and to every child (so the
// children take the group's "SKIP_PRIORITY"). find answers the group or
// one of its children by name, so the console reaches them too.
//
// The children are made by the maker the group is handed (the post-effect
// factory hands its own, so that they are of any kind):
//
//   auto* group = new PE_Combiniation(node, renderer, deferred);
//   group->makeChildren(*node, &createPostEffect);

#include <vector>

#include <render3d/renderers/PostEffect.h>

namespace Zelvo {

class PE_Combiniation : public PostEffect {
 public:
  using ChildMaker = PostEffect* (*)(const XMLNode* node, PostEffectRenderer* renderer,
                                     DeferredRenderer* deferred);

  PE_Combiniation(const XMLNode* node, PostEffectRenderer* renderer, DeferredRenderer* deferred);
  ~PE_Combiniation() override;

  // Appends a child made by `make` for each "POSTEFFECT" child of the node,
  // in file order; the children take the group's "SKIP_PRIORITY".
  void makeChildren(const XMLNode& node, ChildMaker make);

  PostEffect* clone() const override;
  bool registerExtraPasses() override;
  bool unregisterExtraPasses() override;
  void render(Camera* camera) override;
  void bindEffect() override;
  void addTime(double step) override;
  PostEffect* find(const std::wstring& name) override;
  void setSkipPriority(std::uint32_t value) override;
  void setSkipLevel(const std::uint32_t& level) override;
  void setEnabled(bool on) override;
  void setDeferred(const bool& on) override;
  // Every child is active (true without children).
  bool isActive() const override;

  const std::vector<PostEffect*>& getChildren() const { return children; }

 private:
  PE_Combiniation(const PE_Combiniation& other);

  std::vector<PostEffect*> children;
};

}  // namespace Zelvo
