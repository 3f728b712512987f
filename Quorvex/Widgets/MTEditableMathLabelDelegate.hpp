#pragma once
// What an editable math label tells its owner; every call is optional (does nothing unless
// overridden).

class MTEditableMathLabel;

class MTEditableMathLabelDelegate {
 public:
  virtual ~MTEditableMathLabelDelegate() = default;
  virtual void returnPressed(MTEditableMathLabel&) {}
  virtual void textModified(MTEditableMathLabel&) {}
  virtual void didBeginEditing(MTEditableMathLabel&) {}
  virtual void didEndEditing(MTEditableMathLabel&) {}
};
