// Quality figures and timing of an encoding or decoding: MSE and PSNR of two
// images, the bit error percentage, rounding
// to hundredths, and clock readings.
#pragma once

#include "metrics/bit_error.h"
#include "metrics/clock.h"
#include "metrics/image_metrics.h"
#include "metrics/rounding.h"
