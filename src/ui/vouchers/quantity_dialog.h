#pragma once
// The quantity dialog "数量" of voucher lines is the one the openings use.

#include "core/vouchers/quantity_entry.h"
#include "ui/setup/quantity_dialog.h"
