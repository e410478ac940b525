#include "game/objects/TimeTransportProduct.h"

#include <game/objects/TimeTransportObject.h>

namespace TimeManagement {

TimeTransportProduct::TimeTransportProduct(TimeTransportObject* riding,
                                           const TransportWaypoints::Path& path,
                                           TimeTransportPart* onPart, float mark)
    : item(riding), part(onPart), interpolation(path), parameterMark(mark) {}

TimeTransportProduct::~TimeTransportProduct() = default;

}  // namespace TimeManagement
