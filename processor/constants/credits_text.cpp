#include "processor/constants/credits_text.h"

const juce::String creditsThankYouText {
    "Thank you to everyone who played Tromvelix before it was finished: the drummers who swept the "
    "fader until the lanes felt right, the testers who broke it in their hosts, and the sound "
    "designers who made its kits. Made with the JUCE framework and many free libraries, each "
    "shipped with its licence."
};
