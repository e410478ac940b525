/*
 * Sets up a ride record: it takes over the path and keeps a reference on the item until it is
 * destroyed, but only points to the part.
 */
#include "game/objects/TimeTransportProduct.h"

#include <utility>

#include <game/objects/TimeTransportObject.h>

namespace TimeManagement {

TimeTransportProduct::TimeTransportProduct(TimeTransportObject* riding,
                                           TransportWaypoints::Path path, TimeTransportPart* onPart,
                                           float mark)
    : item(riding), part(onPart), interpolation(std::move(path)), parameterMark(mark) {}

TimeTransportProduct::~TimeTransportProduct() = default;

}  // namespace TimeManagement
