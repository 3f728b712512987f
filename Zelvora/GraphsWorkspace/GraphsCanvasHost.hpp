#pragma once
// The interactive canvas of the graphs workspace: one canvas made once, painted by its renderer
// with the host's style and presentation (its opacity multiplied by the canvas opacity of its
// surroundings), and every other input written into it through the shared canvas update on every
// update of the host and every change the graphs document announces. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Canvas/CanvasHostView.hpp"
#include "Observation/Subscription.hpp"

namespace zelvora {
class GraphsDocument;
}

class GraphsCanvasHost : public CanvasHostView {
 public:
  static constexpr const char* accessibilityLabel = "Editable graph diagram";

  struct Configuration : CanvasHostView::Configuration {
    std::function<void(const std::string& from, const std::string& to)> onEdgeDrag;
  };

  GraphsCanvasHost(std::shared_ptr<zelvora::GraphsDocument> document, Configuration configuration, QWidget* parent = nullptr,
                   std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());
  ~GraphsCanvasHost() override;

  void setDocument(std::shared_ptr<zelvora::GraphsDocument> document);
  void setConfiguration(Configuration configuration);
  const Configuration& configuration() const { return configuration_; }

  NativeChainCanvasPresentation paintPresentation() const { return CanvasHostView::paintPresentation(configuration_.presentation); }

 protected:
  void configure(CanvasInteractionView& view) override;

 private:
  void observe();

  std::shared_ptr<zelvora::GraphsDocument> document_;
  Configuration configuration_;
  zelvora::Subscription changes_;
};
