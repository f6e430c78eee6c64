/*
 * Swaps a view from one source to another, undoing its registration and its signal connection
 * together. A source that was destroyed first leaves the QPointer null, and both steps are
 * skipped.
 */
#include "widgets/SourceBinding.h"

namespace tarvik {

SourceBinding::SourceBinding(QObject* owner, TableListener* view, std::function<void()> rebound)
    : owner_(owner), view_(view), rebound_(std::move(rebound))
{
}

SourceBinding::~SourceBinding()
{
    if (source_) {
        source_->removeView(view_);
        QObject::disconnect(source_, nullptr, owner_, nullptr);
    }
}

void SourceBinding::setSource(DataSource* source)
{
    if (source == source_)
        return;
    if (source_) {
        source_->removeView(view_);
        QObject::disconnect(source_, nullptr, owner_, nullptr);
    }
    source_ = source;
    if (source_) {
        source_->addView(view_);
        // The lambda captures this binding, so the destructor must disconnect it while the owner
        // still exists.
        QObject::connect(source_, &DataSource::dataSetChanged, owner_, [this] { rebound_(); });
    }
    rebound_();
}

}  // namespace tarvik
