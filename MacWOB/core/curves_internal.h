// Shared by the curve, arc and generic-image sources: how many straight
// pieces a circle or an arc gets when the caller does not say.
#ifndef MACWOB_CORE_CURVES_INTERNAL_H
#define MACWOB_CORE_CURVES_INTERNAL_H

// `pieces` rounded to the nearest integer (the count that grows with the
// radius), but never fewer than one piece per 30 degrees of `sweepRadians`
// nor fewer than 2, the least GLU draws. NaN gives 2; huge values are capped.
int defaultSliceCount(double pieces, double sweepRadians);

#endif
