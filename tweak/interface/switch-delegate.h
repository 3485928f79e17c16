#pragma once

class QNSwitch;

// Told of every change of a switch, by touch or by code.
class QNSwitchDelegate {
public:
    virtual ~QNSwitchDelegate() = default;
    virtual void onSwitchChanged(QNSwitch& sender) = 0;
};
